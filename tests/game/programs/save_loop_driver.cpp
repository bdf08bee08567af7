// Plays a new game of the built pack without window, sound or input and saves it again and
// again, for tests that kill it or fail its saves part-way:
//
//   save_loop_driver <game folder> <user folder> [--out FD] [--saves N] [--resume]
//                    [--kill STEP:K] [--fail STEP:K] [--serve] [--variable NAME] [--check]
//                    [--room AREA/ROOM:ENTRY] [--where] [--deny-getrandom]
//                    [--settings SECTION --sets N]
//
// Save 0 is the new game's own; save k >= 1 sets the game variable "counter" to k first,
// and the variable NAME to 1 (so writers given names of other lengths save streams of
// other lengths). --check reads the save file back after each save and writes
// "damaged k" when it is not a whole save.
// Around each save it writes "begin k" and "end k" to descriptor FD (standard output by
// default), up to save N (or until killed). --resume loads the save left in the user
// folder and writes "loaded k" with its counter ("load failed" and status 1 when it does
// not load), then goes on from k + 1; with no save there it writes "no save" and starts a
// new game. --kill ends the process by SIGKILL at a step of save K; --fail fails that step
// (steps as save_steps.h names them). Status 2: bad arguments or a game that did not start.
//
// --serve starts once and then makes one run as above for each line read from standard
// input, in a child forked from the started program: it writes "pid <id>" first, and
// after the child's end the server writes "exit <wait status>". Once a save is there the
// server loads it and ends that game again, so the rooms it reads are in the children's
// caches: tests that kill hundreds of runs are spared the program's start and the room's
// loading at each, while every run still loads its save from disk.
//
// --room enters that room of the new game before its save 0. --where writes "room NAME
// chapter C" after "loaded k". --deny-getrandom makes every getrandom call fail, as a
// sandbox that refuses it does. (A sandbox that also hides the random device is not
// tried: the checksum library then ends the program before any save.)
//
// --settings changes the game's settings instead of playing: set k (1 to N) stores k under
// "count" in section SECTION of the user folder's settings file, between "begin k" and
// "end k".
#include "game/world/game.h"
#include "game/world/game_state.h"
#include "game/world/save_game_file.h"

#include "game/shell/settings_file.h"

#include "game/programs/save_steps.h"
#include "support/pack_game.h"

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace {

using namespace corvane;
using tessera::game;

const std::string save_name = "Save loop";

struct step_of_save {
    fs::file_step step;
    long save;
};

struct options {
    std::string game_folder;
    std::string user_folder;
    int out = STDOUT_FILENO;
    long saves = -1;
    bool resume = false;
    bool serve = false;
    bool check = false;
    std::string variable;
    std::string settings;
    long sets = 0;
    std::optional<step_of_save> kill;
    std::optional<step_of_save> fail;
    std::string room;
    int entry = 0;
    bool where = false;
    bool deny_getrandom = false;
};

std::optional<step_of_save> parse_step(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    const std::optional<fs::file_step> step = corvane::test::save_step_named(text.substr(0, colon));
    if (!step)
        return std::nullopt;
    return step_of_save{*step, std::atol(text.c_str() + colon + 1)};
}

bool parse_place(const std::string& text, options& o) {
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    o.room = text.substr(0, colon);
    o.entry = std::atoi(text.c_str() + colon + 1);
    return true;
}

std::optional<options> parse(int argc, char** argv) {
    if (argc < 3)
        return std::nullopt;
    options o;
    o.game_folder = argv[1];
    o.user_folder = argv[2];
    for (int i = 3; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* const value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (arg == "--resume" || arg == "--serve" || arg == "--check" || arg == "--where" ||
            arg == "--deny-getrandom") {
            (arg == "--resume"  ? o.resume
             : arg == "--serve" ? o.serve
             : arg == "--check" ? o.check
             : arg == "--where" ? o.where
                                : o.deny_getrandom) = true;
            continue;
        }
        if (!value)
            return std::nullopt;
        ++i;
        if (arg == "--out")
            o.out = std::atoi(value);
        else if (arg == "--saves")
            o.saves = std::atol(value);
        else if (arg == "--variable")
            o.variable = value;
        else if (arg == "--room" && parse_place(value, o))
            continue;
        else if (arg == "--settings")
            o.settings = value;
        else if (arg == "--sets")
            o.sets = std::atol(value);
        else if (arg == "--kill" && (o.kill = parse_step(value)))
            continue;
        else if (arg == "--fail" && (o.fail = parse_step(value)))
            continue;
        else
            return std::nullopt;
    }
    return o;
}

bool at(const std::optional<step_of_save>& wanted, fs::file_step step, long save) {
    return wanted && wanted->step == step && wanted->save == save;
}

// The save under way: the counter it holds.
long current_save = 0;

void arm(const options& o) {
    tessera::set_save_file_hook([o](fs::file_step step) {
        if (at(o.kill, step, current_save))
            ::kill(::getpid(), SIGKILL);
        return !at(o.fail, step, current_save);
    });
}

constexpr int load_failed = 1;
constexpr int no_game = 2;

// The game of the user folder, or a new one: the counter of its last save, or the exit
// status when there is no game.
std::variant<long, int> start(const options& o) {
    if (o.resume && !tessera::list_saved_games().empty()) {
        if (!tessera::try_load_saved_game(save_name) || !game::is_running()) {
            dprintf(o.out, "load failed\n");
            return load_failed;
        }
        const long counter = game::var("counter");
        dprintf(o.out, "loaded %ld\n", counter);
        if (o.where)
            dprintf(o.out, "room %s chapter %d\n", tessera::game_session::level_name().c_str(), game::var("chapter"));
        return counter;
    }
    if (o.resume)
        dprintf(o.out, "no save\n");
    dprintf(o.out, "begin 0\n");
    if (!corvane::test::pack_game::begin(save_name)) {
        dprintf(o.out, "no game\n");
        return no_game;
    }
    if (!o.room.empty()) {
        game::enter_level(o.room, o.entry);
        if (!game::is_running() || !game::auto_save()) {
            dprintf(o.out, "no game\n");
            return no_game;
        }
    }
    dprintf(o.out, "end 0\n");
    return 0L;
}

// Whether the save file on disk is whole: its length field matches its size.
bool save_is_whole() {
    try {
        tessera::read_save_file(tessera::save_file_path(save_name));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

int change_settings(const options& o) {
    tessera::ConfigSection& section = tessera::get_config_section(o.settings);
    for (long k = 1; k <= o.sets; ++k) {
        dprintf(o.out, "begin %ld\n", k);
        section.set("count", std::to_string(k));
        dprintf(o.out, "end %ld\n", k);
    }
    return 0;
}

int run(const options& o) {
    if (!o.settings.empty())
        return change_settings(o);
    const std::variant<long, int> started = start(o);
    if (const int* status = std::get_if<int>(&started))
        return *status;
    for (long k = std::get<long>(started) + 1; o.saves < 0 || k <= o.saves; ++k) {
        current_save = k;
        game::var("counter") = int(k);
        if (!o.variable.empty())
            game::var(o.variable) = 1;
        dprintf(o.out, "begin %ld\n", k);
        game::auto_save();
        dprintf(o.out, "end %ld\n", k);
        if (o.check && !save_is_whole())
            dprintf(o.out, "damaged %ld\n", k);
    }
    return 0;
}

// Fills the room caches with what the saved game reads.
void warm_up(bool& warm) {
    if (warm || tessera::list_saved_games().empty())
        return;
    warm = tessera::try_load_saved_game(save_name);
    tessera::game_session::abandon();
}

void serve(const options& o) {
    bool warm = false;
    for (std::string request; std::getline(std::cin, request);) {
        warm_up(warm);
        const pid_t child = ::fork();
        if (child == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            dprintf(o.out, "pid %d\n", int(::getpid()));
            // The server's own state and leaks are its own to end.
            ::_exit(run(o));
        }
        int status = -1;
        if (child > 0)
            ::waitpid(child, &status, 0);
        dprintf(o.out, "exit %d\n", status);
    }
}

#if defined(__x86_64__)
// Makes every getrandom call fail as a sandbox that refuses it does; nothing else changes.
// The filter names the call by its x86_64 number, so it is built there only.
bool deny_getrandom() {
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_getrandom, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    const sock_fprog program = {static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}
#else
// Elsewhere the call is not taken away, and a run that asks for it fails rather than run
// with getrandom in place.
bool deny_getrandom() {
    errno = ENOTSUP;
    return false;
}
#endif

} // namespace

int main(int argc, char** argv) {
    const std::optional<options> o = parse(argc, argv);
    if (!o) {
        std::fprintf(stderr, "usage: %s <game folder> <user folder> [--out FD] [--saves N] [--resume] "
                             "[--kill STEP:K] [--fail STEP:K] [--serve] [--variable NAME] [--check] "
                             "[--room AREA/ROOM:ENTRY] [--where] [--deny-getrandom] "
                             "[--settings SECTION --sets N]\n",
                     argv[0]);
        return 2;
    }
    if (o->deny_getrandom && !deny_getrandom()) {
        std::perror("getrandom could not be taken away");
        return 2;
    }
    // A write to a reader that has gone ends the process as a kill would.
    std::signal(SIGPIPE, SIG_DFL);
    const corvane::test::pack_game pack(o->game_folder, o->user_folder);
    arm(*o);
    if (!o->serve)
        return run(*o);
    serve(*o);
    return 0;
}
