#include "game/actors/monster_event_runner.h"

#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/actors/monster_execution_context.h"
#include "game/script/scripting_error.h"
#include "util/log.h"

#include <exception>

namespace corvane::tessera {

namespace {

// Blocks may set states, hurt and create monsters, each running further blocks; a file
// whose blocks set off one another endlessly is stopped at this depth, not by the stack.
constexpr int max_nested_events = 64;

int& nested_events() {
    static int depth = 0;
    return depth;
}

class nesting_guard {
public:
    nesting_guard() {
        if (nested_events() >= max_nested_events)
            throw scripting_error("Monster events nested too deeply");
        ++nested_events();
    }
    ~nesting_guard() { --nested_events(); }
    nesting_guard(const nesting_guard&) = delete;
    nesting_guard& operator=(const nesting_guard&) = delete;
};

} // namespace

bool run_monster_event(const MonsterStateDesc& desc, Monster& monster, int event, value argument, int a, int b,
                       const game::view& v) {
    const Script& script = desc.events[std::size_t(event)];
    if (!script.body())
        return false;
    try {
        const nesting_guard guard;
        MonsterExecutionContext context(monster, std::move(argument), a, b, v);
        script(context, {});
    } catch (const std::exception& e) {
        log(log_level::error, "Exception in monster '%s' event '%s': %s", monster.kind().name, event, e.what());
    }
    return true;
}

} // namespace corvane::tessera
