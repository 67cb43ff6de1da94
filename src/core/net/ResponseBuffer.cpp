#include "core/net/ResponseBuffer.h"
