// Plays the game in the page, again and again: each time the program ends, its last screen
// stays and the page's "Play again" starts it afresh from the monitor-type prompt.
#include "platform/web/page.h"
#include "platform/web/web_host.h"
#include "program/run_game.h"

int main() {
  using namespace korvald;
  for (;;) {
    Ending ending;
    {
      WebHost host;
      ending = playOnHost(host);
    }
    page::waitForPlayAgain(ending.message);
  }
}
