#include "file_output.h"

#include "platform/error_text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace batch {
namespace {

[[noreturn]] void failWith(const std::string &fileName, int error)
{
    throw WriteError("vornesa-batch: no se pudo escribir " + fileName + ": "
                     + platform::errorText(error));
}

int makeTemporary(std::string &name, const std::string &fileName)
{
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        failWith(fileName, errno);
    }
    // Read as any file that the user makes, whatever the umask allows.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(descriptor, 0666 & ~mask);
    return descriptor;
}

} // namespace

FileReplacement::FileReplacement(std::string fileName)
    : fileName_(std::move(fileName))
    , temporaryName_(fileName_ + ".XXXXXX")
    , descriptor_(makeTemporary(temporaryName_, fileName_))
    , removal_(temporaryName_)
    , output_(descriptor_, fileName_)
{}

FileReplacement::~FileReplacement()
{
    if (descriptor_ >= 0) {
        close(descriptor_);
        unlink(temporaryName_.c_str());
    }
}

void FileReplacement::commit()
{
    const int descriptor = descriptor_;
    descriptor_ = -1;
    if (close(descriptor) != 0) {
        const int error = errno;
        unlink(temporaryName_.c_str());
        failWith(fileName_, error);
    }
    if (std::rename(temporaryName_.c_str(), fileName_.c_str()) != 0) {
        const int error = errno;
        unlink(temporaryName_.c_str());
        failWith(fileName_, error);
    }
}

} // namespace batch
