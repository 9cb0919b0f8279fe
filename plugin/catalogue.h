#pragma once

#include <varnoque/action_item.h>

/// The action with that catalogue index and every parameter at its default; null outside the catalogue.
std::unique_ptr<ActionItem> newDefaultAction(int index);
