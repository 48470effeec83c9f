#!/usr/bin/env python3
"""A newcomer's first launch through both tutorials, played as a player would: every step is found
from the tutorial's hole (`dump GuideUI`, node Panel/Cilp) and tapped or dragged there. Relaunches
(a normal quit, and a kill) at the merge steps resume where they should, the gift steps do not come
back once left, a second install with the gift switch off never sees them, and after the tutorial a
free animal comes by itself.

Usage: tutorial_road.py PASTURE PASTURE_SERVER [--shots DIR] [--size WxH] [--lang CODE] [--commands FILE]
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

STEP = {"none": 0, "_0": 1, "_1": 2, "_2": 3, "_3": 4, "_10": 5, "_11": 6, "_12": 7, "_13": 8}


class Failure(Exception):
    pass


GAMES = []


class Game:
    """One pasture process driven through --drive; every answer is checked to be ok unless told."""

    def __init__(self, binary, data, extra, log, shots=None):
        GAMES.append(self)
        self.log = log
        self.data = data
        self.shots = shots
        self.proc = subprocess.Popen([binary, "--headless", "--drive", "--data", data] + extra,
                                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log, text=True, bufsize=1)
        self.history = []

    def ask(self, cmd, ok=True):
        self.proc.stdin.write(cmd + "\n")
        self.proc.stdin.flush()
        line = self.proc.stdout.readline()
        if not line:
            raise Failure(f"pasture ended before answering: {cmd}")
        answer = json.loads(line)
        self.history.append(f"{cmd} -> {line.strip()[:300]}")
        if ok and not answer.get("ok"):
            raise Failure(f"{cmd}: {answer}")
        return answer

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()

    def quit(self):
        if self.proc.poll() is None:
            self.proc.stdin.close()
            self.proc.wait(timeout=120)

    # ---- what the player sees
    def state(self):
        return self.ask("state")

    def step(self):
        return self.state()["guideStep"]

    def node(self, view, path):
        tree = self.ask(f"dump {view}")["tree"]
        names = path.split("/")
        n = tree
        for name in names:
            n = next((c for c in n.get("children", []) if c["name"] == name), None)
            if n is None:
                raise Failure(f"{view} has no {path}")
        return n

    def rect(self, view, path):
        return self.node(view, path)["rect"]  # x, y (top-left), w, h

    def hole(self):
        return self.rect("GuideUI", "Panel/Cilp")

    def wait_step(self, step, seconds=10):
        for _ in range(int(seconds * 10)):
            if self.step() == STEP[step]:
                # The hole closes in over half a second.
                self.ask("wait 0.6")
                return
            self.ask("wait 0.1")
        raise Failure(f"step {step} never came (now {self.step()})")

    def tap_hole(self):
        x, y, w, h = self.hole()
        return self.ask(f"tapxy {x + w / 2:.0f} {y + h / 2:.0f}")

    def shot(self, name):
        if self.shots:
            self.ask(f"screenshot {name}.png")
            shutil.copy(os.path.join(self.data, name + ".png"), os.path.join(self.shots, name + ".png"))


def centre(r):
    return r[0] + r[2] / 2, r[1] + r[3] / 2


def inside(point, r):
    return r[0] <= point[0] <= r[0] + r[2] and r[1] <= point[1] <= r[1] + r[3]


def expect(cond, what):
    if not cond:
        raise Failure(what)


def hole_on(game, view, path):
    """The hole's centre lies on the control, and the hand's fingertip inside the hole."""
    hole = game.hole()
    target = game.rect(view, path)
    expect(inside(centre(hole), target), f"the hole {hole} is not on {view}:{path} {target}")
    hand = game.rect("GuideUI", "Panel/Hand/Par")
    expect(inside(centre(hand), hole), f"the hand {hand} does not point into the hole {hole}")


def hole_on_row(game):
    """The hole's centre lies on a shown row of the exchange list, and that row's Redeem button (what
    the bubble asks for) lies whole inside the hole."""
    hole = game.hole()
    page = game.node("GameExchangeFullView", "Panel/ScrollRect/Viewport/Content/Page0")
    viewport = game.rect("GameExchangeFullView", "Panel/ScrollRect/Viewport")
    rows = [r for r in page.get("children", []) if r["active"] and inside(centre(r["rect"]), viewport)]
    row = next((r for r in rows if inside(centre(hole), r["rect"])), None)
    expect(row is not None, f"the hole {hole} is on no row of the list {[r['rect'] for r in rows]}")
    bt = next((c for c in row.get("children", []) if c["name"] == "Bt"), None)
    expect(bt is not None and bt["active"], f"the row {row['name']} under the hole shows no button")
    x, y, w, h = bt["rect"]
    expect(inside((x, y), hole) and inside((x + w, y + h), hole), f"the button {bt['rect']} of {row['name']} is not inside the hole {hole}")
    hand = game.rect("GuideUI", "Panel/Hand/Par")
    expect(inside(centre(hand), hole), f"the hand {hand} does not point into the hole {hole}")


def bubble_inside(game, size):
    content = game.node("GuideUI", "Panel/Content")
    if not content["active"]:
        return
    x, y, w, h = content["rect"]
    expect(x >= 0 and y >= 0 and x + w <= size[0] and y + h <= size[1], f"the bubble {content['rect']} leaves the screen")


def start_first_launch(game):
    game.ask("wait-for BeGameStarDialog 120")
    game.ask("wait 1")
    game.ask("tap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem3")
    game.ask("tap BeGameStarDialog:Panel/Bg/SubmitBt")
    game.ask("tap BeGameStarDialog:Panel/NoBt")
    game.ask("wait-for Game 120")


def claim_welcome_gift(game):
    game.ask("wait 1")
    expect(game.ask("view GiftPackUI")["state"] == "Open", "no welcome gift on a first launch")
    game.ask("tap GiftPackUI:Panel/Bg/ClaimBt")


def relaunch(game, kill, binary, data, extra, log):
    if kill:
        game.kill()
        game = Game(binary, data, extra, log, game.shots)
    else:
        game.ask("restart")
    game.ask("wait-for Game 120")
    game.ask("wait 1")
    return game


def drag_step(game, prefix):
    """_10: drag the left animal of the hole onto the right one."""
    st = game.state()
    expect(st["grounds"][0] == {"level": 1, "type": 1} and st["grounds"][1] == {"level": 1, "type": 1},
           f"the drag step does not stand on two level-1 animals: {st['grounds'][:2]}")
    game.shot(prefix + "10")
    x, y, w, h = game.hole()
    cy = y + h / 2
    # Ground 0 sits 1.2 units inside the hole's left edge, ground 1 as far inside its right edge.
    game.ask(f"dragxy {x + w * 0.22:.0f} {cy:.0f} {x + w * 0.78:.0f} {cy:.0f}")
    game.ask("wait 0.2")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("pasture")
    ap.add_argument("server")
    ap.add_argument("--shots")
    ap.add_argument("--size", default="1080x1920")
    ap.add_argument("--lang", help="play in this language (the device's otherwise)")
    ap.add_argument("--commands", help="also write every command and answer of the first install here")
    args = ap.parse_args()
    size = [int(v) for v in args.size.split("x")]
    work = tempfile.mkdtemp(prefix="tutorial-road-")
    log = open(os.path.join(work, "game.log"), "w")
    extra = ["--size", args.size] + (["--lang", args.lang] if args.lang else [])
    game = None
    try:
        data = os.path.join(work, "data")
        game = Game(args.pasture, data, extra, log, args.shots)
        start_first_launch(game)
        claim_welcome_gift(game)
        shots = args.shots
        # ---- the gift tutorial
        game.wait_step("_0")
        hole_on(game, "MainUI", "Panel/WithdrawalBt")
        bubble_inside(game, size)
        game.shot("step0")
        game.tap_hole()
        game.wait_step("_1")
        expect(game.ask("view GameExchangeFullView")["state"] == "Open", "the withdrawal tap did not open the exchange screen")
        expect(game.ask("prefs Guide_GameGift")["value"] in (True, "true", 1, "1"), "Guide_GameGift not set at the withdrawal tap")
        hole_on(game, "GameExchangeFullView", "Panel/GameTypeBt0")
        bubble_inside(game, size)
        game.shot("step1")
        game.tap_hole()
        game.wait_step("_2")
        hole_on_row(game)
        bubble_inside(game, size)
        game.shot("step2")
        game.tap_hole()
        game.wait_step("_3")
        hole_on(game, "GameExchangeFullView", "Panel/Top/Close")
        game.shot("step3")
        game.tap_hole()
        # ---- the merge tutorial
        game.wait_step("_10")
        expect(game.ask("view GameExchangeFullView")["state"] != "Open", "the exchange screen is still open")
        bubble_inside(game, size)
        # A relaunch during _10 comes back to _10 on two level-1 animals (a third animal bought
        # meanwhile does not matter).
        game = relaunch(game, False, args.pasture, data, extra, log)
        game.wait_step("_10")
        drag_step(game, "step")
        game = finish_merge_tutorial(game, size, args.pasture, data, extra, log)
        game.quit()
        if args.commands:
            with open(args.commands, "w") as f:
                for g in GAMES:
                    f.write("\n".join(g.history) + "\n")
        left_during_gift_steps(args, work, extra, log)
        gift_switch_off(args, work, extra, log)
        print(f"tutorial_road: both tutorials played by their hole at {args.size}, relaunches resumed, the switch off skipped the gift steps")
        return 0
    except Failure as e:
        print(f"tutorial_road: {e}")
        if GAMES:
            print("--- answers"); print("\n".join(GAMES[-1].history[-40:]))
        log.flush()
        print("--- game log (tail)")
        with open(os.path.join(work, "game.log")) as f:
            print("".join(f.readlines()[-40:]))
        return 1
    finally:
        for g in GAMES:
            try:
                g.quit()
            except Exception:
                g.kill()
        log.close()
        shutil.rmtree(work, ignore_errors=True)


def animals(state):
    return sum(1 for g in state["grounds"] if g["type"] == 1)


def finish_merge_tutorial(game, size, binary, data, extra, log):
    # The merge counts as a first merge; the guide opens up but stays until the new animal shows.
    game.ask("wait-for FirstMergeUI 5")
    expect(game.step() == STEP["_10"], "the guided merge ended the step")
    game.shot("step10-merged")
    game.ask("wait-for NewAnimalUI 10")
    game.wait_step("_11")
    hole_on(game, "NewAnimalUI", "Panel/1/ClaimBt")
    game.shot("step11")
    # Killed during _11: the drag step comes back with its two level-1 animals.
    game = relaunch(game, True, binary, data, extra, log)
    game.wait_step("_10")
    drag_step(game, "again")
    game.ask("wait-for NewAnimalUI 10")
    game.wait_step("_11")
    game.tap_hole()
    game.wait_step("_12")
    hole_on(game, "MainUI", "Panel/Bottom/OutputBt")
    bubble_inside(game, size)
    game.shot("step12")
    # A normal quit during _12 comes back to _12; the output tap then makes the purchase affordable.
    game = relaunch(game, False, binary, data, extra, log)
    game.wait_step("_12")
    game.ask("prefs-set LikeCount 1")
    price = int(game.ask("text MainUI:Panel/Bottom/QuickPurchaseBt/Price/Text")["text"])
    expect(int(game.state()["likes"]) < price, "the likes were not below the quick-purchase price")
    game.tap_hole()
    likes = int(game.state()["likes"])
    expect(price <= likes <= price + 10, f"the output tap left {likes} likes for a price of {price}")
    game.wait_step("_13")
    hole_on(game, "MainUI", "Panel/Bottom/QuickPurchaseBt")
    bubble_inside(game, size)
    game.shot("step13")
    # Killed during _13: _13 again.
    game = relaunch(game, True, binary, data, extra, log)
    game.wait_step("_13")
    before = game.state()
    game.tap_hole()
    game.ask("wait 0.5")
    after = game.state()
    expect(after["guideStep"] == 0 and "GuideUI" not in after["views"], f"the guide did not close: {after}")
    expect(animals(after) == animals(before) + 1, "the tutorial's quick purchase bought nothing")
    expect(game.ask("prefs Guide_PlayerGame")["value"] in (True, "true", 1, "1"), "Guide_PlayerGame not set")
    game.shot("done")
    # The free production now fills by itself and brings an animal without a tap.
    for _ in range(40):
        game.ask("wait 0.5")
        if animals(game.state()) > animals(after):
            break
    else:
        raise Failure("no free animal came by itself after the tutorial")
    # Every step was reported once shown, "Guide_1" (_0) to "Guide_8" (_13).
    with open(os.path.join(data, "statistics.jsonl")) as f:
        shown = {json.loads(line)["entrance"] for line in f if '"guide_step_show"' in line}
    expect(shown == {f"Guide_{i}" for i in range(1, 9)}, f"the steps reported were {sorted(shown)}")
    # Neither tutorial comes back.
    game = relaunch(game, False, binary, data, extra, log)
    game.ask("wait 2")
    expect(game.step() == 0, "a tutorial showed again after both were done")
    return game


def guide_events(game):
    return [e for e in game.ask("stats")["events"] if e.get("code") == "guide_step_show"]


def left_during_gift_steps(args, work, extra, log):
    """Left at _0 the gift tutorial starts again; killed during _2 it does not come back: the merge
    tutorial follows."""
    data = os.path.join(work, "left")
    game = Game(args.pasture, data, extra, log)
    start_first_launch(game)
    claim_welcome_gift(game)
    game.wait_step("_0")
    game = relaunch(game, False, args.pasture, data, extra, log)
    game.wait_step("_0")
    game.tap_hole()
    game.wait_step("_1")
    game.tap_hole()
    game.wait_step("_2")
    game = relaunch(game, True, args.pasture, data, extra, log)
    game.wait_step("_10")
    game.quit()


def gift_switch_off(args, work, extra, log):
    """With the gift module's switch off the gift steps never show: the merge tutorial comes first."""
    content = os.path.join(work, "content")
    shutil.copytree(os.path.join(os.environ["PASTURE_ASSETS"], "server-content"), content)
    versions = os.path.join(content, "configs", "game_version.json")
    with open(versions) as f:
        rows = json.load(f)
    for row in rows:
        row["giftSwitch"] = {"buy": 0, "nor": 0}
    with open(versions, "w") as f:
        json.dump(rows, f)
    server = subprocess.Popen([args.server, "--host", "127.0.0.1", "--port", "0", "--content", content],
                              stdout=subprocess.PIPE, stderr=log, text=True)
    try:
        url = server.stdout.readline().strip().split()[-1]
        expect(url.startswith("http://127.0.0.1:"), f"pasture-server printed no address: {url!r}")
        data = os.path.join(work, "off")
        game = Game(args.pasture, data, extra + ["--server", url], log)
        game.ask("wait-for Game 120")
        claim_welcome_gift(game)
        game.wait_step("_10")
        steps = [e["entrance"] for e in guide_events(game)]
        expect(steps == ["Guide_5"], f"with the gift switch off the guide showed {steps}")
        expect(game.ask("prefs Guide_GameGift")["value"] in (True, "true", 1, "1"), "Guide_GameGift not set with the switch off")
        game.quit()
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
