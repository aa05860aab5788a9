// Console construction parameters (the dictionary of chosen variants follows with the builder
// model).
#include "KonsolenbauParams.h"
