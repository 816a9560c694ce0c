#pragma once
// The look helpers live in the interface foundation; this name stays for the
// application files that include it.
#include "ui/Look.h"
