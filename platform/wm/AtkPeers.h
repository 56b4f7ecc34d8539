#pragma once
// The model's platform on ATK: one small GObject, a peer, for every accessible object the desktop
// asks about. A peer holds only a weak reference to its object: when the object goes, the peer
// turns defunct and answers nothing more, however long the desktop keeps it. The peers answer
// the desktop's questions live from their objects; the events the objects report are noted and
// turned into ATK signals when GLib's loop is next idle, so no signal is sent from the middle of a
// change (a control half made, or half destroyed). Questions that would change something (an
// action, a focus or selection request) are put on the message queue and answered at once, so a
// nested loop (a modal form) never runs inside the bridge's D-Bus dispatch.
//
// GLib's and ATK's headers stay in the unit: their names (GList, GQueue) clash with ours. Whoever
// works with the peers includes <atk/atk.h> beside this (the desktop unit, the tests).

class TAccessible;
typedef struct _AtkObject AtkObject;

// Makes the ATK platform the model's platform, and the answer of ATK's utility for this process
// (the root, the toolkit's name, the bridge's event and key listeners). Once is enough.
void InstallAtkPlatform();
// Lets go of every peer (each turns defunct) and of the model.
void RemoveAtkPlatform();
bool AtkPlatformInstalled();
// The peer of Object, made when needed; the platform keeps the reference. nullptr for nullptr.
AtkObject* AtkPeerOf(TAccessible* Object);
// Sends the signals of the events noted so far (otherwise done from GLib's loop when idle).
void FlushAtkEvents();
// Offers a key to the listeners of ATK (the bridge passes it on to the screen reader); true when
// one of them consumed it.
bool AtkKeyEvent(bool Press, unsigned KeySym, unsigned KeyCode, unsigned Modifiers, unsigned TimeMs,
                 const char* Text);
