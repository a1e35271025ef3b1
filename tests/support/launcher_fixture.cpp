// Shared test fixtures live beside this file.
#include "launcher_fixture.h"
