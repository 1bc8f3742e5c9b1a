#include "ui/fonts.h"

FontSet::~FontSet() = default;
