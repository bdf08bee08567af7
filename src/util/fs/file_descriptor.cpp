/*
 * Closes the owned descriptor on destruction; a negative value means nothing to close.
 */
#include "util/fs/file_descriptor.h"

#include <unistd.h>

namespace corvane::fs {

file_descriptor::~file_descriptor() {
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace corvane::fs
