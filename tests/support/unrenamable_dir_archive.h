#pragma once

#include "util/fs/dir_archive.h"

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/path.hpp>

namespace corvane::test {

// A directory archive whose writes all fail at their last step, the rename of the
// finished "<name>.new" over the file.
class unrenamable_dir_archive : public fs::dir_archive {
public:
    using dir_archive::dir_archive;
    // The writes still queued fail here too, while this class's step is in place.
    ~unrenamable_dir_archive() override { flush(); }

protected:
    void replace(const boost::filesystem::path& fresh, const boost::filesystem::path&) const override {
        throw boost::filesystem::filesystem_error(
            "rename", fresh, boost::system::errc::make_error_code(boost::system::errc::io_error));
    }
};

} // namespace corvane::test
