/*
 * Caches monster kinds by name for the run. get_monster_desc reads a kind's file on its first
 * request and keeps the result, and unload_monster_descs empties the cache.
 */
#include "game/actors/monster_desc.h"

#include "game/actors/monster_compiler.h"
#include "game/shell/data_files.h"

#include <map>
#include <utility>

namespace corvane::tessera {

namespace {

std::map<std::string, MonsterDesc>& monster_descs() {
    static std::map<std::string, MonsterDesc> descs;
    return descs;
}

} // namespace

void load_monster_desc(MonsterDesc& out, const std::string& name) {
    const std::string file_name = "monsters/" + name + ".txt";
    read_monster_desc(out, name, data_files.read_text(file_name), file_name);
}

void unload_monster_descs() {
    monster_descs().clear();
}

const MonsterDesc& get_monster_desc(const std::string& name) {
    // Completes the monster compiler before any file is read.
    monster_compiler();
    auto& descs = monster_descs();
    const auto found = descs.find(name);
    if (found != descs.end())
        return found->second;
    MonsterDesc desc;
    load_monster_desc(desc, name);
    // Reached only when the load did not throw, so a failed read keeps nothing. std::map leaves
    // earlier entries in place on insert, so references handed out stay valid until unload.
    return descs.emplace(name, std::move(desc)).first->second;
}

} // namespace corvane::tessera
