#pragma once

/// Marks what the core library offers to plug-ins and to the application around it.
#define VARNOQUE_API __attribute__((visibility("default")))
