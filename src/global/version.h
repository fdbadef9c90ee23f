#pragma once

// Kelvane's version as the build made it: "1.0", or "1.0 (GIT-DESCRIBE)" when
// built from a git checkout.
const char *KelvaneVersion();
