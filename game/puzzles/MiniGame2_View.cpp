/*
 * Plays a timed search in which a cat appears at random spots until it has been tapped often
 * enough. CallNextLevel drives the game as a chain: it shows the cat, hides it again, and then
 * calls itself, or ends the game once the finds are complete. Touches only count finds and hide
 * the cat early; they do not restart the chain. The help popup runs beside this and turns input
 * off during its opening and closing. The help button's opacity doubles as its state, since only
 * exactly 255 accepts a tap.
 */
#include "game/puzzles/MiniGame2_View.h"

#include <algorithm>
#include <cstdio>

#include "game/app/Globals.h"
#include "game/kit/Build.h"
#include "game/kit/Effects.h"
#include "game/kit/Hand_Indication.h"
#include "game/kit/Panels.h"
#include "game/kit/Setting_Panel.h"

using namespace eng;

namespace {

const Vec2 kSpotsAt[MiniGame2_View::kSpots] = {{226, 328}, {181, 256}, {478, 165}, {596, 149},
                                               {702, 325}, {1061, 330}, {438, 401}, {742, 347}};
// Far outside the scene, so a hidden cat's bounding box cannot contain a touch.
const Vec2 kParked{1e8f, 1e8f};
// A cycle of appearances without a repeat.
constexpr size_t kCycle = 7;

// The number picks the picture file, MG2_Bg_Object_<number>.png.
struct ObjectDef {
  int number;
  Vec2 pos;
};
// Drawn in front of the cat, in this order.
const ObjectDef kFrontObjects[] = {{3, {284, 346}},  {2, {916, 372}}, {7, {753, 212}}, {8, {1015, 213}},
                                    {9, {535, 360}},  {1, {179, 115}}, {4, {485, 112}}, {6, {621, 71}}};

}  // namespace

const ActivityConfig& MiniGame2_View::activityConfig() {
  // The entrance effect is the help.
  static const ActivityConfig c = {.layerName = "MiniGame2_View", .overlayGlobal = &MG2_STN, .handGlobal = &MG2_Hand};
  return c;
}

MiniGame2_View::MiniGame2_View() : ActivityView(activityConfig()) {}

RefPtr<MiniGame2_View> MiniGame2_View::create() { return kit::createLayer<MiniGame2_View>(); }

RefPtr<Scene> MiniGame2_View::createScene() { return kit::createScene<MiniGame2_View>(); }

Vec2 MiniGame2_View::spotAt(int s) { return kSpotsAt[s - 1]; }

void MiniGame2_View::buildContent() {
  auto add = [this](const char* file, Vec2 at, int z) {
    auto s = Sprite::create(file);
    s->setPosition(at);
    addChild(s.get(), z);
    return s.get();
  };
  backdrop = add("MG2_BG.png", {568, 320}, 0);
  Main_Node = backdrop;
  scorePanel = add("ScorePanel.png", {553, 522}, 0);
  scorePanel->setScale(Item_Scale);
  auto label = Label::create("0 /  5", "MyriadPro-Regular.otf", 80);
  findLabel = label.get();
  findLabel->setPosition(558, 518);
  findLabel->setScale(Item_Scale);
  findLabel->setTextColor(Color3{255, 255, 51});
  findLabel->setAnchor(Vec2(0.5f, 0.5f));
  findLabel->enableOutline(Color3{255, 255, 255}, 1);
  findLabel->setName("Find_Label");
  addChild(label.get(), 0);
  // Added before the cat at the same z, so it stays behind the cat, unlike the objects in
  // kFrontObjects.
  add("MG2_Bg_Object_5.png", {269, 351}, 0)->setScale(Item_Scale);

  hiddenCat = add("MS_Char_1.png", kParked, 0);
  hiddenCat->setScale(0.3f);
  hiddenCat->setVisible(false);
  auto face = [this](const char* file, Vec2 at, int z) {
    auto s = Sprite::create(file);
    s->setPosition(at);
    hiddenCat->addChild(s.get(), z);
    return s.get();
  };
  // The parts are children of the cat, so they move, scale and hide with it. The eye white and
  // eyeball have z -1 to lie behind the body picture, with lash and lid in front.
  catEyewhite = face("MS_Char_1Eyewhit_Part.png", {159, 334}, -1);
  catEyeball = face("MS_Char_1_Eyeball.png", {160, 337}, -1);
  catEyelash = face("MS_Char_1Eyelash.png", {158, 333}, 0);
  catEyeblink = face("MS_Char_1Eyeblink.png", {159, 331}, 0);
  catEyeblink->setVisible(false);
  // Lid and lash run opposite loops of the same 3 s length: 2.5 s open, then 0.5 s closed. Their
  // times must stay equal, or the two would drift apart and show together.
  catEyeblink->runAction(
      act::repeatForever(act::sequence({act::delay(2.5f), act::show(), act::delay(0.5f), act::hide()})).get());
  catEyelash->runAction(
      act::repeatForever(act::sequence({act::delay(2.5f), act::hide(), act::delay(0.5f), act::show()})).get());

  for (const ObjectDef& o : kFrontObjects) {
    char file[32];
    std::snprintf(file, sizeof file, "MG2_Bg_Object_%d.png", o.number);
    add(file, o.pos, 0)->setScale(Item_Scale);
  }

  helpBtn = add("BT_Help.png", {259, 522}, 2);
  helpBtn->setScale(1.0f);
  helpBtn->setOpacity(255);
  helpBlack = add("Black_Screen.png", {568, 320}, 3);
  helpBlack->setOpacity(0);
  helpPopup = add("MG2_HelpPopup.png", {568, 320}, 3);
  // Scale 0 keeps the popup out of sight until it is opened.
  helpPopup->setScale(0);
  auto close = MenuItem::create("MG2_HelpPopup_Close.png", "MG2_HelpPopup_Close.png",
                                [this](MenuItem*) { CloseClick(); });
  helpClose = close.get();
  helpClose->setPosition(912, 896.51f);
  auto menu = Menu::create({helpClose});
  menu->setPosition(0, 0);
  helpPopup->addChild(menu.get());

  // Starts the chain once. Another call from elsewhere would set a second chain moving the same
  // cat.
  scheduleOnce([this] { CallNextLevel(); }, 2.0f, "CallNextLevel");
}

void MiniGame2_View::Enter_Effect() { Open_HelpPopup(); }

void MiniGame2_View::Tool_Indication() {
  if (Hand_Indication* h = hand()) {
    h->hideAll();
  }
}

void MiniGame2_View::CallNextLevel() {
  // The end is noticed here and not at the tap. A fifth find 1 s into an appearance leaves 1.5 s
  // of showing time and the 2 s pause, so the game ends 3.5 s later.
  if (findCount >= kFinds) {
    View_Done();
    return;
  }
  // A draw is made with at most six spots used, so at least two of the eight are free and the loop
  // below can end. After seven appearances the list empties, the last spot included, so the eighth
  // may repeat the seventh.
  if (usedSpots.size() >= kCycle) usedSpots.clear();
  int spot;
  do {
    // The engine's seeded source, so a monkey seed replays the same hiding places.
    spot = static_cast<int>(random32() & 7);
    // The mask gives 0 to 7; turning 0 into 8 yields 1 to 8 with equal chances.
    if (spot == 0) spot = 8;
  } while (std::find(usedSpots.begin(), usedSpots.end(), spot) != usedSpots.end());
  currentSpot = spot;
  hiddenCat->setRotation(0);
  hiddenCat->setVisible(true);
  hiddenCat->setPosition(spotAt(spot));
  // One round takes 4.5 s. It runs on the layer and not on the cat, and goes on unchanged when the
  // cat is found early.
  runAction(act::sequence({act::delay(2.5f), act::call([this] { HideCharcter(); }), act::delay(2.0f),
                           act::call([this] { CallNextLevel(); })})
                .get());
  usedSpots.push_back(spot);
}

void MiniGame2_View::HideCharcter() {
  hiddenCat->setVisible(false);
  hiddenCat->setPosition(kParked);
  hiddenCat->setRotation(0);
}

void MiniGame2_View::touchBegan(Vec2 p, const Touch&) {
  // The cat is tested before the help button, so a tap that lies on both counts as a find.
  if (hiddenCat->boundingBox().contains(p) && hiddenCat->visible() && Step_No == 0) {
    findCount++;
    char text[16];
    std::snprintf(text, sizeof text, "%d / 5", findCount);
    findLabel->setString(text);
    // Hiding the cat at once lets each appearance count only one time.
    hiddenCat->setVisible(false);
    hiddenCat->setPosition(kParked);
    Tool_Done_Particle(p);
    char meow[40];
    // The mask gives 0 to 3, so the sound number is 1 to 4.
    std::snprintf(meow, sizeof meow, "Cat_Expression_meow%u.mp3", (random32() & 3) + 1);
    meowId = Audio::instance().playEffect(meow);
    return;
  }
  if (helpBtn->boundingBox().contains(p) && helpBtn->opacity() == 255) {
    Tap_Sound();
    // 250 looks almost the same but fails the test for 255, which blocks further taps until the
    // popup has closed and the opacity is set back.
    helpBtn->setOpacity(250);
    helpBtn->runAction(act::sequence({act::scaleTo(0.15f, 0.9f), act::scaleTo(0.15f, 1.0f),
                                       act::call([this] { Open_HelpPopup(); })})
                            .get());
  }
}

bool MiniGame2_View::popupAnimating() const { return helpPopup->numberOfRunningActions() > 0; }

// Input stays off until the board has popped in and the callback returns it. A call during a
// running popup animation does nothing.
void MiniGame2_View::Open_HelpPopup() {
  if (popupAnimating()) return;
  popupInputOff();
  PopupOpen = true;
  helpShown = true;
  kit::popBoardIn(helpPopup, helpBlack, float(double(Item_Scale) - 0.2), [this] { popupInputOn(); });
}

// Ignores the close button while the popup is still moving, so opening and closing cannot overlap.
void MiniGame2_View::CloseClick() {
  if (!popupAnimating()) Close_HelpPopup();
}

void MiniGame2_View::Close_HelpPopup() {
  popupInputOff();
  kit::popBoardOut(helpPopup, helpBlack, 0.5f, 0.15f, [this] {
    popupInputOn();
    helpShown = false;
    // The overlay's boards share the flag: one opened over the help (the back key) keeps it,
    // or its buttons die.
    if (!overlayBoardOpen()) PopupOpen = false;
    // Once the game is done the help button stays off.
    if (!gameDone) helpBtn->setOpacity(255);
  });
}

// Without an overlay the answer is false, and the closing help then clears PopupOpen.
bool MiniGame2_View::overlayBoardOpen() const {
  const Setting_Panel* o = overlay();
  return o && (o->Setting_Open || o->Exit_Open);
}

bool MiniGame2_View::propsBusy() const {
  // An overlay board closed over the help clears the shared flag; the help still shows.
  return helpShown;
}

// The flag is set along with the disable, so onExit can tell whether the callback that restores
// input is still outstanding.
void MiniGame2_View::popupInputOff() {
  popupHoldsInput_ = true;
  Touch_Disable();
}

void MiniGame2_View::popupInputOn() {
  popupHoldsInput_ = false;
  Touch_Enable();
}

void MiniGame2_View::onExit() {
  if (popupHoldsInput_) popupInputOn();
  ActivityView::onExit();
}

void MiniGame2_View::View_Done() {
  // Set before the button is hidden, because a help popup still closing reads it in its callback
  // and would otherwise bring the button back.
  gameDone = true;
  if (overlay()) overlay()->Icon_Hide();
  // Opacity 0 also makes the button deaf, as touchBegan accepts only 255.
  helpBtn->setOpacity(0);
  ::Particle(this, Vec2(568, 320), 0.2f, true, 1);
  completionPath();
}
