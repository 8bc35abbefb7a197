#include "backend/headless/headless_platform.h"
