#pragma once

#include "game/script/object.h"

namespace corvane::test {

// An object that counts its own deletion and may hold one other object.
class probe_object : public tessera::object {
public:
    explicit probe_object(int& deaths) : deaths_(deaths) {}
    ~probe_object() override { ++deaths_; }

    tessera::ptr<tessera::object> held;

private:
    int& deaths_;
};

} // namespace corvane::test
