// Declarations written by hand that reach past the platform; the symbol check must catch each.
extern "C" unsigned SDL_GetTicks();
extern "C" void glClear(unsigned mask);
class btVector3;
namespace px::engine {
class Engine {
 public:
  static Engine& Current();
};
}  // namespace px::engine
void ReachPastThePlatform(btVector3* v);

void LayerProbeReferences() {
  px::engine::Engine::Current();
  glClear(SDL_GetTicks());
  ReachPastThePlatform(nullptr);
}
