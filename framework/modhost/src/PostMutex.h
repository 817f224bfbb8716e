#pragma once

#include <mutex>

// The one post mutex of the process, shared by every poster.
std::mutex& postMutex();
