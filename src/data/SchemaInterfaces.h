// The callbacks of the interface tables: the starting values of a new button and a new interface,
// and the run-time fields of an interface read from a project file. The builders in
// SchemaInterfaces.cpp install them; the tables and the XML reader call them with a handle on the
// record, which stays the caller's. Main thread only.
#pragma once

class TOrvaneObject;

// A new button: its name text, its normal and selected pictures, then type, kind and hit mode.
void SetButtonDefaults(TOrvaneObject& record);
// A new interface: shown at the bottom, scrolling by one slot, of the game's first interface
// class when the game has one.
void SetInterfaceDefaults(TOrvaneObject& record);
// An interface read from a project file starts shown, opaque and scrolled to its first item.
int InitInterfaceSavegameFields(TOrvaneObject& record);
