// Must not compile: game code cannot reach SDL.
#include <SDL.h>
