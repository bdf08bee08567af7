#pragma once

#include "audio/module_clip.h"
#include "audio/source.h"

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include <memory>

namespace openmpt {
class module;
}

namespace corvane::audio {

// Renders a module clip, repeating it forever: its length is endless and seeking only
// stores the position, so it never restarts.
class module_source : public source {
public:
    explicit module_source(boost::intrusive_ptr<const module_clip> clip);
    ~module_source() override;

    std::uint64_t read(short* buffer, std::uint64_t count) override;

private:
    std::unique_ptr<openmpt::module> module_;
    boost::intrusive_ptr<const module_clip> clip_;
};

} // namespace corvane::audio
