#pragma once

/// Lets the heap grow in huge pages, where the system offers them on request. For a run that holds a table of strings
/// or a whole workbook, faulting small pages in can cost more than reading the file, above all on a virtual machine.
/// Call before any thread starts.
void preferHugePages();
