// The Windows-like API that Hueberry is written against, implemented by the
// platform layer over Linux libraries.
#pragma once

#include "win_types.h"
#include "win_kernel.h"
#include "win_gdi.h"
#include "win_user.h"
#include "win_controls.h"
#include "win_mm.h"
#include "win_print.h"
