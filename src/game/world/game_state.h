#pragma once

#include <string>

namespace corvane::tessera {

class deserializer;
class serializer;
struct listed_save;

// The whole running game as one record of a save stream: the objects, the view, the
// inventory, the room and its flags, the variables, doors, health and mana, the player,
// the activated cells, the overlay text, the area name, the mini-map and the speech
// bubbles. Save games and state snapshots both hold it.
void write_game_state(serializer& s);
// Reads the record of any stream version the reader accepts and makes it the running
// game. The record is read whole before anything changes, so a damaged record raises
// (deserializer::error or the room's error) and leaves the play state as it was, with
// nothing kept from the failed stream.
void read_game_state(deserializer& d);

// Takes a state snapshot now, then saves the game.
void take_state_snapshot();

// Loads a save game of the game user folder and, when that fails, its backup. Every
// failure is logged and ends the game; true when a game runs afterwards. No window opens.
// The running game then saves to the file it was loaded from. A name alone stands for the
// file it codes to.
bool try_load_saved_game(const listed_save& save);
bool try_load_saved_game(const std::string& name);
// The same, telling the player "Unable to load the saved game." when neither loads.
void load_saved_game(const listed_save& save);
void load_saved_game(const std::string& name);

} // namespace corvane::tessera
