#pragma once

#include <iosfwd>
#include <map>
#include <string>

namespace corvane::tessera {

class settings_file;

// One named section of the settings file: key=value pairs kept exactly as read, in
// byte-wise key order. Every change is written to the file at once.
class ConfigSection {
public:
    explicit ConfigSection(settings_file& owner) : owner_(&owner) {}
    ConfigSection(const ConfigSection&) = delete;
    ConfigSection& operator=(const ConfigSection&) = delete;

    // Empty when the key is absent; the key is not created.
    std::string get(const std::string& key) const;
    // Stores the value, then rewrites the whole file. Never raises: a change that could not
    // be stored or written is logged.
    void set(const std::string& key, const std::string& value);
    // The key lines, key=value and a line feed each, in key order.
    void print(std::ostream& out) const;

    bool operator==(const ConfigSection& other) const { return values_ == other.values_; }

private:
    friend class settings_file;

    settings_file* owner_;
    std::map<std::string, std::string> values_;
};

} // namespace corvane::tessera
