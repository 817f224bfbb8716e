#pragma once

// The statics are public; internal callers keep this include.
#include <facetta/RegistrationOperator.h>
