// The link fields of the game record that name a record of one table: the current character and
// scene, the followed character, the active command, the item in use, the dialogs, the blocking
// text, the language and the cutscene's action. Scripts, action parts and savegames may write any
// record there; the game control refuses a record of another table where it arrives (a notified
// write, a savegame's read), with one warning naming the field, the table it needs and the
// record given. Main thread only.
#pragma once

#include <cstdint>

class TOrvaneObject;

// The table whose records the game record's link field names; -1 for every other field.
int32_t GetGameLinkTable(int32_t fieldId);

// Whether the game record's link field names nothing or a record of the table it needs (every
// field that is none of these passes). Otherwise one warning names the field, the table it
// needs and the record it names, ending with the outcome given ("the write is refused").
bool CheckGameLinkTable(const TOrvaneObject& game, int32_t fieldId, const char* outcome);

// Clears, without telling the listeners, every link field of the game record that names a record
// of another table than it needs, each with CheckGameLinkTable's warning: a savegame's links are
// read into the record without a check.
void DropForeignGameLinks(TOrvaneObject& game);
