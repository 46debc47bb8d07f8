// The system's errno values mapped onto the DOS-style I/O error numbers.
#include <gtest/gtest.h>

#include <cerrno>

#include "files/IoError.h"

namespace vosk {
namespace {

TEST(IoError, SystemErrorsMapOntoTheDosNumbers) {
    struct Case {
        int err;
        int reading, writing;
        // clang-format off
    } cases[] = {
        {ENOENT, 2, 3},  // a file being written is created: only its folder can be missing
        {ENOTDIR, 3, 3},      {ENAMETOOLONG, 3, 3}, {ELOOP, 3, 3},   {EMFILE, 4, 4},
        {ENFILE, 4, 4},       {EACCES, 5, 5},       {EPERM, 5, 5},   {EISDIR, 5, 5},
        {EEXIST, 5, 5},       {ETXTBSY, 5, 5},      {EBUSY, 5, 5},   {EXDEV, 17, 17},
        {ENOSPC, 101, 101},   {EDQUOT, 101, 101},   {EFBIG, 101, 101}, {EBADF, 103, 103},
        {EROFS, 150, 150},    {ENXIO, 152, 152},    {ENODEV, 152, 152},
        // Everything else, EIO first, is a disk read or write error.
        {EIO, 100, 101},      {EINVAL, 100, 101},   {0, 100, 101},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(IoErrorNumber(c.err, IoDirection::Reading), c.reading) << "errno " << c.err;
        EXPECT_EQ(IoErrorNumber(c.err, IoDirection::Writing), c.writing) << "errno " << c.err;
    }
}

}  // namespace
}  // namespace vosk
