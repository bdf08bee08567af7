#pragma once

#include "game/actors/monster.h"
#include "game/actors/monster_desc.h"
#include "game/shell/data_files.h"

#include "game/actors/actor_data.h"
#include "game/actors/saved_actor_fixture.h"
#include "support/temp_folder.h"

#include <memory>
#include <string>

namespace corvane::test {

// The folder monster files are written into, searched by the data files after the actor
// tests' own files.
inline const temp_folder& monster_folder() {
    static const std::unique_ptr<temp_folder> folder = [] {
        auto made = std::make_unique<temp_folder>();
        tessera::data_files.add_dir_archive(made->folder());
        return made;
    }();
    return *folder;
}

// Writes "monsters/<name>.txt" and reads the kind. Each kind is read once per process, so
// every test names its own.
inline const tessera::MonsterDesc& monster_kind(const std::string& name, const std::string& text) {
    monster_folder().put("monsters/" + name + ".txt", text);
    return tessera::get_monster_desc(name);
}

// A play state with the actor tests' data, an empty room and monster files on demand.
class monster_test : public saved_actor_test {
protected:
    actor_data data;

    static tessera::ptr<tessera::Monster> make(const std::string& name, const std::string& text, int px = 100,
                                               int py = 100, tessera::value argument = 0) {
        return tessera::create_monster_of(monster_kind(name, text), px, py, -1, std::move(argument));
    }
};

} // namespace corvane::test
