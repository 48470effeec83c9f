/*
 * Hands out the face in force; AssembleAppFace swaps nullptr for the holder itself, so Instance()
 * still has an object to dereference.
 */
#include "gift/core/AppFace.hpp"

namespace GameGift {

AppFace& AppFace::Self() { return Engine::Singleton<AppFace>::Instance(); }

IAppFace& AppFace::Instance() { return *Self().iFace; }

void AppFace::AssembleAppFace(IAppFace* appFace) { Self().iFace = appFace ? appFace : &Self(); }

}  // namespace GameGift
