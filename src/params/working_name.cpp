#include "params/working_name.h"
