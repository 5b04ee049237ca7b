// The least an SDL program does to show a window: open it, clear it with SDL's software
// renderer, present once. The start-up benchmark times it from exec to that first frame, the
// same way it times Paintpot, as the floor to compare against.
// Usage: paintpot-bare-window WIDTH HEIGHT (with PAINTPOT_FIRST_FRAME_FD set by the launcher)

#include <SDL.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 1024;
    const int height = argc > 2 ? std::atoi(argv[2]) : 768;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
    if (!renderer)
        return 1;
    SDL_SetRenderDrawColor(renderer, 255, 255, 255, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    if (const char* fd = std::getenv("PAINTPOT_FIRST_FRAME_FD")) {
        (void)!write(std::atoi(fd), "1", 1);
        close(std::atoi(fd));
    }
    // Kept open until the launcher ends it, as a real window would be.
    SDL_Event event;
    while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {}
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
