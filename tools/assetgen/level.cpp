// Placeholder until this part of assetgen is written.
#include "assetgen.hpp"

namespace assetgen {

bool make_level(const fs::path&, const fs::path&) { return true; }

}  // namespace assetgen
