#include "app/instance_guard.h"

INSTANCE_GUARD::~INSTANCE_GUARD() = default;

// Provisional: no lock is taken yet.
int INSTANCE_GUARD::IsOnlyInstance(const char*) { return 1; }
