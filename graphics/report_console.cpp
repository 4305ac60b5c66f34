// Reports where the program runs from a terminal (Linux): the line on stderr is all.
#include "graphics/report.h"

void show_failure(const char* /*what*/, const char* /*why*/) {}
