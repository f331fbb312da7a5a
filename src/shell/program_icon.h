// The program's icon, carried by every window of the program (the desktop
// shows it in its task list and window switcher).
#pragma once
#include <QIcon>

QIcon programIcon();
