// The script language against embedded Lua 5.4 doing the same work in the same run: a
// for-in loop over a long list, calls of a two-argument host function, and many short
// scripts each run in a fresh context. Printed after the runs: the time ratios.
#include "game/script/compiler.h"
#include "game/script/execution_context.h"
#include "game/script/lexer.h"
#include "game/script/list_object.h"

#include "median_reporter.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

using namespace corvane;
using namespace corvane::tessera;

namespace {

constexpr int list_size = 1000000;
constexpr int short_runs = 100000;

// The host of the benchmark scripts: one built-in, add(a, b).
class bench_context : public ExecutionContext {
public:
    // Every call index is answered as add, the only built-in the compiler is given. Reading a
    // global gives 0, and writes pass the value through.
    value set(int, value v) override { return v; }
    value call(int, const value_vector& args) override { return value(args[0].number() + args[1].number()); }
    value get_global(const std::string&) override { return value(0); }
    value set_global(const std::string&, value v) override { return v; }
};

Script compile(const std::string& text, const boost::container::vector<qstring>& parameters) {
    Compiler compiler;
    // Declared before compiling, so call_script can name add.
    compiler.add_id("add", false, 2, 2);
    boost::container::vector<token> tokens;
    lex(text, tokens, "bench.txt");
    // Passes the first and last token, so the text must yield at least one token.
    return compiler(&tokens.front(), &tokens.back(), parameters);
}

// The numbers 0 to 999999 in one list value, built outside timing and bound to xs.
value number_list() {
    value_vector items;
    items.reserve(list_size);
    for (int i = 0; i < list_size; ++i)
        items.push_back(value(i));
    return value(ptr<object>(new list_object(std::move(items))));
}

int lua_add(lua_State* L) {
    // Adds the integers in stack slots 1 and 2, the two arguments, and returns one result.
    lua_pushinteger(L, lua_tointeger(L, 1) + lua_tointeger(L, 2));
    return 1;
}

// A Lua state with add() registered, the list as global xs, and the chunk loaded.
class lua_chunk {
public:
    explicit lua_chunk(const char* source) : L_(luaL_newstate()) {
        luaL_openlibs(L_);
        lua_register(L_, "add", lua_add);
        // Preallocates list_size array slots. Lua arrays start at 1, hence i + 1, so xs[1] is 0.
        lua_createtable(L_, list_size, 0);
        for (int i = 0; i < list_size; ++i) {
            lua_pushinteger(L_, i);
            lua_rawseti(L_, -2, i + 1);
        }
        // Pops the table into the global xs, leaving the stack as it was.
        lua_setglobal(L_, "xs");
        if (luaL_loadstring(L_, source) != LUA_OK) {
            std::fprintf(stderr, "%s\n", lua_tostring(L_, -1));
            std::abort();
        }
        // luaL_ref pops the compiled chunk into the registry, so each run fetches it instead of
        // compiling again.
        chunk_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    }
    ~lua_chunk() { lua_close(L_); }
    // Not copyable: the destructor closes the state, so two copies would close it twice.
    lua_chunk(const lua_chunk&) = delete;
    lua_chunk& operator=(const lua_chunk&) = delete;

    long long run() {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, chunk_);
        // Runs with no arguments and one result. Any runtime error aborts, since the results were
        // checked before timing.
        if (lua_pcall(L_, 0, 1, 0) != LUA_OK)
            std::abort();
        const long long result = lua_tointeger(L_, -1);
        // Popping the result keeps the stack balanced over millions of runs.
        lua_pop(L_, 1);
        return result;
    }

private:
    lua_State* L_;
    int chunk_;
};

// In sum, each x adds (x * 3) % 7; for x = 5 that is 15 % 7 = 1. In call, s ends as add(999999, 1)
// = 1000000. In short, a = 2, b = 7, and 7 % 5 = 2.
const char* const sum_script = "s = 0\nfor x in xs:\n    s = s + (x * 3) % 7\nreturn s\n";
const char* const sum_lua = "local s = 0 for _, x in ipairs(xs) do s = s + (x * 3) % 7 end return s";
const char* const call_script = "s = 0\nfor x in xs:\n    s = add(x, 1)\nreturn s\n";
const char* const call_lua = "local s = 0 for _, x in ipairs(xs) do s = add(x, 1) end return s";
const char* const short_script = "a = 2\nb = a * 3 + 1\nreturn b % 5\n";
const char* const short_lua = "local a = 2\nlocal b = a * 3 + 1\nreturn b % 5\n";

void script_loop(benchmark::State& state, const char* text) {
    // xs names the script's first parameter, which is bound to the list passed in arguments.
    const Script script = compile(text, {qstring("xs")});
    const value_vector arguments{number_list()};
    for (auto _ : state) {
        // A new context is made for each run, inside the timed loop.
        bench_context context;
        benchmark::DoNotOptimize(script(context, arguments));
    }
}

void lua_loop(benchmark::State& state, const char* source) {
    lua_chunk chunk(source);
    for (auto _ : state)
        benchmark::DoNotOptimize(chunk.run());
}

void script_short_runs(benchmark::State& state) {
    const Script script = compile(short_script, {});
    const value_vector no_arguments;
    for (auto _ : state) {
        // Each iteration is 100000 runs, each with a new context, so the cost of a short run,
        // context included, is what is measured.
        for (int i = 0; i < short_runs; ++i) {
            bench_context context;
            benchmark::DoNotOptimize(script(context, no_arguments));
        }
    }
}

void lua_short_runs(benchmark::State& state) {
    // One Lua state serves all runs; only the loaded chunk is called again.
    lua_chunk chunk(short_lua);
    for (auto _ : state) {
        for (int i = 0; i < short_runs; ++i)
            benchmark::DoNotOptimize(chunk.run());
    }
}

// Both sides must compute the same results.
void check_same_results() {
    // One context serves every check. The list is passed even to the short script, which does not
    // use xs.
    bench_context context;
    const value_vector arguments{number_list()};
    const struct {
        const char* script;
        const char* lua;
    } pairs[] = {{sum_script, sum_lua}, {call_script, call_lua}, {short_script, short_lua}};
    for (const auto& p : pairs) {
        // to_int is compared with Lua's integer result. For the sum this is about three million,
        // which fits in an int.
        const int ours = compile(p.script, {qstring("xs")})(context, arguments).to_int();
        lua_chunk chunk(p.lua);
        // Aborts before any benchmark is registered, so no timing is reported for work whose
        // results differ.
        if (ours != chunk.run()) {
            std::fprintf(stderr, "results differ for: %s\n", p.script);
            std::abort();
        }
    }
}

// Prints processor-time ratios at the end: the machine may be shared while this runs.
class ratio_reporter : public median_reporter {
public:
    void print_ratios() const {
        std::printf("\nProcessor-time ratios (ours / Lua 5.4; goal <= 3)\n");
        for (const char* work : {"for_in_sum", "host_calls", "short_runs"}) {
            // Names must match the registered ones: script/ or lua/, followed by the work.
            const auto ours = find(std::string("script/") + work);
            const auto theirs = find(std::string("lua/") + work);
            if (ours && theirs)
                std::printf("  %-12s %6.2f\n", work, ours->cpu_ns / theirs->cpu_ns);
        }
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Leftover flags the benchmark library does not recognise end the run with status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    check_same_results();
    // The text is passed as an extra argument and forwarded to script_loop or lua_loop on each
    // run.
    benchmark::RegisterBenchmark("script/for_in_sum", script_loop, sum_script)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lua/for_in_sum", lua_loop, sum_lua)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("script/host_calls", script_loop, call_script)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lua/host_calls", lua_loop, call_lua)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("script/short_runs", script_short_runs)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("lua/short_runs", lua_short_runs)->Unit(benchmark::kMillisecond);
    ratio_reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Printed after all runs, from the results the reporter collected. Pairs with a missing side
    // are skipped.
    reporter.print_ratios();
    benchmark::Shutdown();
    return 0;
}
