// The program's pictures are large (a triple-size card layer is some 20 MB)
// and short-lived. By default the C library learns from the first large
// block freed to keep later ones of that size in its heap, where a freed
// block stays in the process; every layer built during the start sequence
// then adds to the memory the program keeps. Called once, before the first
// picture, this hands every block of picture size to the system and back.
#pragma once

void returnLargePicturesToTheSystem();
