// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/corpus/corpus_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

namespace veldane {

namespace {

// Turns the paths of a command line into one flat list of files, with a second list of the folders
// that gave trouble. Each argument is looked up in turn: a folder is walked with an explicit stack
// of pending paths, and what is not a folder goes straight into the result. A walk collects into a
// list of its own, sorts that and only then appends it, so sorting one folder argument never
// disturbs the files of the arguments before it. Trouble is appended as it is met and does not end
// the listing.
bool MatchesAnyGlob(const char* name, const std::vector<std::string>& globs) noexcept
{
    return std::any_of(globs.begin(), globs.end(), [name](const std::string& glob) {
        return ::fnmatch(glob.c_str(), name, 0) == 0;
    });
}

std::string Join(const std::string& folder, std::string_view name)
{
    std::string path = folder;
    // Both "corpus" and "corpus/" joined with "a.txt" give "corpus/a.txt".
    if (path.empty() || path.back() != '/') path += '/';
    path += name;
    return path;
}

// Closes a folder stream however the listing of it ends.
class CFolderStream {
public:
    explicit CFolderStream(DIR* stream) noexcept : m_stream(stream) {}
    ~CFolderStream()
    {
        if (m_stream != nullptr) ::closedir(m_stream);
    }
    // A copy would close the same stream a second time.
    CFolderStream(const CFolderStream&) = delete;
    CFolderStream& operator=(const CFolderStream&) = delete;
    DIR* Get() const noexcept { return m_stream; }

private:
    DIR* m_stream;
};

// Walks the folder `root` depth first and appends its files to `files`, sorted by path.
void ListFolder(const std::string& root, const CFileListOptions& options,
                std::vector<CCorpusFile>& files, std::vector<CFileListIssue>& issues)
{
    std::vector<CCorpusFile> found;
    // Every folder entered, by device and inode: only a mount can lead into one twice, as
    // symbolic links to folders are not followed.
    std::set<std::pair<dev_t, ino_t>> entered;
    std::vector<std::string> pending = {root};
    while (!pending.empty()) {
        const std::string folder = std::move(pending.back());
        pending.pop_back();
        // The stream lives for one turn of the loop, so each `continue` below closes it too, and
        // it is closed before the next folder is opened.
        const CFolderStream stream(::opendir(folder.c_str()));
        if (stream.Get() == nullptr) {
            issues.push_back({FileListProblem::CannotList, folder, errno});
            continue;
        }
        const int fd = ::dirfd(stream.Get());
        struct stat folderStatus {};
        // The identity is taken from the open descriptor, so it is that of the folder being read
        // even if the path has since come to name another. When fstat fails, the folder is read
        // without the loop check.
        if (::fstat(fd, &folderStatus) == 0 &&
            !entered.insert({folderStatus.st_dev, folderStatus.st_ino}).second) {
            issues.push_back({FileListProblem::FolderLoop, folder, ELOOP});
            continue;
        }
        std::vector<std::string> subfolders;
        for (;;) {
            // readdir returns null both at the end and on an error, and leaves errno alone at the
            // end, so only a value cleared before the call tells the two apart.
            errno = 0;
            const dirent* entry = ::readdir(stream.Get());
            if (entry == nullptr) {
                if (errno != 0) issues.push_back({FileListProblem::CannotList, folder, errno});
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            unsigned char type = entry->d_type;
            struct stat status {};
            // Some file systems do not give the type with the entry. The link itself is examined
            // here, not its target, so that a link to a folder is not entered.
            if (type == DT_UNKNOWN) {
                if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
                type = S_ISDIR(status.st_mode)   ? DT_DIR
                       : S_ISREG(status.st_mode) ? DT_REG
                       : S_ISLNK(status.st_mode) ? DT_LNK
                                                 : DT_UNKNOWN;
            }
            if (type == DT_DIR) {
                subfolders.push_back(Join(folder, name));
                continue;
            }
            // The globs are tested before the file's status is asked for, so names that do not
            // match cost no fstatat. Folders were dealt with above and need not match.
            if ((type != DT_REG && type != DT_LNK) ||
                !MatchesAnyGlob(entry->d_name, options.globs)) {
                continue;
            }
            // A link is taken only when it leads to a regular file.
            long long size = -1;
            // Flags of 0 follow a link, so the size is the target's. A link is always looked up,
            // even without `sizes`; a regular file whose look-up fails stays in the list with size
            // -1.
            if (type == DT_LNK || options.sizes) {
                const bool regular =
                    ::fstatat(fd, entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode);
                if (type == DT_LNK && !regular) continue;
                if (regular) size = status.st_size;
            }
            found.push_back({Join(folder, name), size, true});
        }
        // Depth first: the subfolders go on the stack after this folder is closed.
        std::sort(subfolders.rbegin(), subfolders.rend());
        // The names are in descending order, so c, b, a are pushed and a is popped first.
        for (std::string& subfolder : subfolders) pending.push_back(std::move(subfolder));
    }
    // The walk meets a folder's own files before those below it: "z.txt" is found before
    // "a/b.txt", and must come after it.
    std::sort(found.begin(), found.end(),
              [](const CCorpusFile& a, const CCorpusFile& b) { return a.path < b.path; });
    files.insert(files.end(), std::make_move_iterator(found.begin()),
                 std::make_move_iterator(found.end()));
}

}  // namespace

CFileListResult ListCorpusFiles(std::span<const std::string> arguments,
                                const CFileListOptions& options)
{
    CFileListResult result;
    for (const std::string& argument : arguments) {
        struct stat status {};
        // `status` holds the system's answer only when `known` is true, so each later use tests
        // that first.
        const bool known = argument != "-" && ::stat(argument.c_str(), &status) == 0;
        if (known && S_ISDIR(status.st_mode)) {
            if (options.recursive) {
                ListFolder(argument, options, result.files, result.issues);
            } else {
                result.issues.push_back({FileListProblem::FolderNotRecursive, argument, EISDIR});
            }
            continue;
        }
        const long long size = known && S_ISREG(status.st_mode) ? status.st_size : -1;
        result.files.push_back({argument, size, false});
    }
    return result;
}

}  // namespace veldane
