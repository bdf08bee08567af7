#include "game/shell/config_section.h"

#include "game/shell/settings_file.h"

#include <new>
#include <ostream>

namespace corvane::tessera {

std::string ConfigSection::get(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::string() : found->second;
}

void ConfigSection::set(const std::string& key, const std::string& value) {
    try {
        values_[key] = value;
    } catch (const std::bad_alloc&) {
        // No room for the change in the table, so none in the file either.
        settings_file::write_failed();
        return;
    }
    owner_->save();
}

void ConfigSection::print(std::ostream& out) const {
    for (const auto& [key, value] : values_)
        out << key << '=' << value << '\n';
}

} // namespace corvane::tessera
