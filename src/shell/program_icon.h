// The program's icon, carried by every window of the program (the desktop
// shows it in its task list and window switcher).
#pragma once
#include <QIcon>
#include <QImage>

#include <vector>

// Its pictures at the sizes a desktop asks for, so that none has to scale
// the large one itself; made on any thread.
std::vector<QImage> programIconPictures();
// The icon of those pictures, made on the window's thread.
QIcon programIcon(const std::vector<QImage>& pictures);
