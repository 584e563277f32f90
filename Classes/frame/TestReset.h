// Test-only: returns the process to its state before any singleton or table
// was touched. Production code never calls it.
#pragma once

void resetGameForTesting();
