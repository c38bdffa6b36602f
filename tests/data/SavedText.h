// The text of documents the tests write through the XML string writer: a whole buffer as a
// string, and a project or its savegame saved the way the game saves them, with a failed save
// reported as a test failure. Test code only; main thread.
#pragma once

#include <string>

class TMemoryBuffer;
class TOrvane;
class wxEvtHandler;

// The buffer's bytes as a string.
std::string BufferText(const TMemoryBuffer& buffer);

// The project saved as a project file, or as a savegame when savegame is set; the receiver, if
// any, gets the progress events of the project's save.
std::string SaveText(TOrvane& project, bool savegame, wxEvtHandler* receiver = nullptr);
