#include "game/actors/monster_event_runner.h"

#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/actors/monster_execution_context.h"
#include "game/script/scripting_error.h"
#include "util/exception.h"
#include "util/log.h"

#include <exception>

namespace corvane::tessera {

namespace {

// Blocks may set states, hurt and create monsters, each running further blocks. A file whose
// blocks set off one another endlessly is stopped by these bounds, not by the stack or the
// clock: how deep runs may nest, and how many one outermost run may set off in all.
constexpr int max_nested_events = 64;
constexpr int max_events_per_run = 4096;

struct event_nesting {
    int depth = 0;
    int started = 0;
};

event_nesting& nesting() {
    static event_nesting n;
    return n;
}

class nesting_guard {
public:
    nesting_guard() {
        event_nesting& n = nesting();
        if (n.depth == 0)
            n.started = 0;
        if (n.depth >= max_nested_events || n.started >= max_events_per_run)
            throw scripting_error("Monster events nested too deeply");
        ++n.depth;
        ++n.started;
    }
    ~nesting_guard() { --nesting().depth; }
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
        log(log_level::error, "Exception in monster '%s' event '%s': %s", monster.kind().name, event,
            exception_text(e));
    }
    return true;
}

} // namespace corvane::tessera
