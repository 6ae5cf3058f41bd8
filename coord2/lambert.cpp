// Placeholder until the Lambert conformal conic lands.
#include "coord2/coord2.h"
