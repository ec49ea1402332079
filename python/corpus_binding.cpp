#include "python/corpus_binding.h"

namespace py = pybind11;

namespace veldane {

void BindCorpus(py::module_& module)
{
    static_cast<void>(module);
}

}  // namespace veldane
