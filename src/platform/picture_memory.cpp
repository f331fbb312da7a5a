#include "platform/picture_memory.h"

#include <malloc.h>

void returnLargePicturesToTheSystem()
{
    // A fixed threshold also switches off the library's adjustment of it.
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
}
