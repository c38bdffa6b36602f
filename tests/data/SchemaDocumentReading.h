// Reads a hand-written project or savegame document into a schema test project through the
// project reader, as loading a game or restoring a savegame does, so that tests can tell which
// callbacks run after which kind of file. Test code only; one thread.
#pragma once

#include <string>

class TOrvane;

// Reads the document (root T100 for a project, T33 for a savegame) with every table; true when
// the reader succeeded. The text goes between the root's tags, which carry version 158.
bool ReadSchemaDocument(TOrvane& project, const std::string& inner, bool savegame);
