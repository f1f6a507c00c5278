// Must not compile: a folder's private headers are its own.
#include "kit_util.h"
