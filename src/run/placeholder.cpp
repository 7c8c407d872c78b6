#include "params/working_state.h"
