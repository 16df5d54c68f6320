// Placeholder until this part of assetgen is written.
#include "assetgen.hpp"

namespace assetgen {

bool make_music(const fs::path&, const fs::path&) { return true; }

}  // namespace assetgen
