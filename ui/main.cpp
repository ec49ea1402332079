#include "ui/main_app.h"

int main(int argc, char** argv)
{
    using namespace veldane;
    CMainApp app(argc, argv);
    app.InitInstance();
    return app.ExitCode();
}
