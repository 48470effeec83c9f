#!/usr/bin/env python3
# A quarter-hour of play through the driver: merges where levels match, buys where grounds are free,
# answers the dialogs as a player would, takes the online gift, both boosts and the exchange screens,
# with screenshots at 9:16, 3:4 and landscape, and the back key on every view with a close button.
# Usage: play-session.py PASTURE_BINARY LANG DATA_DIR (a fresh folder); screenshots land in DATA_DIR,
# the answers in DATA_DIR.answers, and a one-line summary (interstitials shown, back key results) on
# standard output.
import json, subprocess, sys
binary, lang, data = sys.argv[1], sys.argv[2], sys.argv[3]
p = subprocess.Popen([binary, "--headless", "--drive", "--data", data, "--lang", lang, "--seed", "11"],
                     stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=open(data + ".log", "w"), text=True, bufsize=1)
log = open(data + ".answers", "w")
gameTime = [0.0]
def do(cmd):
    p.stdin.write(cmd + "\n"); p.stdin.flush()
    line = p.stdout.readline()
    log.write(cmd + " -> " + line)
    a = json.loads(line)
    if "time" in a: gameTime[0] = a["time"]
    return a
def shots(tag):
    do(f"screenshot {lang}_{tag}_916.png")
    do("resize 1080 1440"); do("frames 3"); do(f"screenshot {lang}_{tag}_34.png")
    do("resize 1920 1080"); do("frames 3"); do(f"screenshot {lang}_{tag}_land.png")
    do("resize 1080 1920"); do("frames 3")
backs = []
def clear():
    # Whatever dialog the play left open goes first (the back key), so the opener reaches its button.
    for _ in range(4):
        if not [v for v in do("state")["views"] if v not in ("MainUI", "Toast", "HandGuideUI", "GuideUI")]: return
        do("key Escape"); do("wait 1")
def back(view, opener):
    clear()
    for c in opener: do(c)
    do("wait 1")
    shots(view)
    before = do(f"view {view}")["state"]
    do("key Escape"); do("wait 1")
    backs.append((view, before, do(f"view {view}")["state"]))
do("ads ok")
do("wait-for BeGameStarDialog 120"); do("wait 1"); do(f"screenshot {lang}_choice_916.png")
for c in ["tap BeGameStarDialog:Panel/Bg/Items/BeGameStarItem3", "tap BeGameStarDialog:Panel/Bg/SubmitBt", "tap BeGameStarDialog:Panel/NoBt"]: do(c)
do("wait-for Game 120"); do("wait 2")
# The tutorial's road is played by tests/e2e/scripts/tutorial_road.py; this quarter-hour starts after it,
# as a player who finished it (the next start) would play.
do("prefs-set Guide_GameGift 1"); do("prefs-set Guide_PlayerGame 1"); do("restart")
do("ads ok")  # a relaunch makes a new host, whose ads wait for the player again
do("wait-for Game 120"); do("wait 2")
start = gameTime[0]
done = set()
merges = 0
while gameTime[0] - start < 900:
    s = do("state")
    # The idle hint and the tutorial's hand stand beside the game; they are no dialogs to answer.
    views = [v for v in s["views"] if v not in ("MainUI", "Toast", "HandGuideUI", "GuideUI")]
    if views:
        v = views[-1]
        if v == "ChipsUI": do("tap ChipsUI:Panel/btn_claim")
        elif v == "GiftPackUI": do("tap GiftPackUI:Panel/Bg/ClaimBt")
        elif v == "NewSeatUnlockedUI": do("tap NewSeatUnlockedUI:Panel/Bg/OkBt")
        elif v == "MoreSeatUI":
            if do("tap MoreSeatUI:Panel/Bg/AdBt").get("ok"): do("wait 4")
            else: do("key Escape")
        elif v == "NewAnimalUI":
            if do("tap NewAnimalUI:Panel/2/AdBt").get("ok"): do("wait 8")
            else: do("key Escape")
        elif v in ("WelcomeBackUI", "OnlineBounsUI"): do("key Escape")
        elif v in ("FirstMergeUI", "BornedUI"): do("tapxy 540 1750")
        else: do("key Escape")
        do("wait 1")
        continue
    g = s["grounds"]
    byLevel = {}
    pair = None
    for i, x in enumerate(g):
        if x["type"] == 1:
            if x["level"] in byLevel: pair = (byLevel[x["level"]], i); break
            byLevel[x["level"]] = i
    if pair:
        do(f"drag ground:{pair[0]} ground:{pair[1]}"); merges += 1
    else:
        do("tap MainUI:Panel/Bottom/QuickPurchaseBt")
        do("tap MainUI:Panel/Bottom/OutputBt")
    do("wait 2")
    t = gameTime[0] - start
    if t > 250 and "online" not in done:
        done.add("online"); do("tap MainUI:Panel/OnLineBt"); do("wait 1"); shots("online"); do("tap OnlineBounsUI:Panel/Bg/ClaimBt"); do("wait 2")
    if t > 120 and "settings" not in done:
        done.add("settings"); back("SettingUI", ["tap MainUI:Panel/SettingBt", "wait 1", "open Toast Unlocks at Lv.5!"])
    if t > 180 and "shop" not in done:
        done.add("shop"); back("ShopUI", ["tap MainUI:Panel/Bottom/ShopBt"])
    if t > 300 and "auto" not in done:
        done.add("auto"); back("AutoMergeUI", ["tap MainUI:Panel/Bottom/AutoMergeBt"])
        do("tap MainUI:Panel/Bottom/AutoMergeBt"); do("wait 1"); do("tap AutoMergeUI:Panel/Bg/AdBt"); do("wait 5")
    if t > 360 and "likes" not in done:
        done.add("likes"); back("DoubelLikesUI", ["tap MainUI:Panel/Bottom/LikeDoubledBt"])
        do("tap MainUI:Panel/Bottom/LikeDoubledBt"); do("wait 1"); do("tap DoubelLikesUI:Panel/Bg/AdBt"); do("wait 5")
    if t > 420 and "exchange" not in done:
        done.add("exchange"); back("GameExchangeFullView", ["tap MainUI:Panel/WithdrawalBt", "wait 1"])
        back("InstructionsDialog", ["tap MainUI:Panel/RedeemBt", "wait 1", "open InstructionsDialog"])
        do("key Escape"); do("wait 1")
    if t > 480 and "chips" not in done:
        done.add("chips"); do("gift-chips show"); do("wait 1"); shots("chips"); do("tap ChipsUI:Panel/btn_claim"); do("wait 2")
    if t > 600 and "board" not in done:
        done.add("board"); shots("board")
s = do("state"); shots("end")
ads = do("ads"); stats = do("stats")
inter = [e for e in stats["events"] if e["code"] in ("inter_show", "inter_show_failed")]
first = min([e["time"] for e in inter], default=None)
t0 = min(e["time"] for e in stats["events"])
print(json.dumps({"lang": lang, "minutes": round((gameTime[0] - start) / 60, 1), "merges": merges, "passLevel": s["passLevel"],
                  "grounds": s["groundCount"], "ads": ads, "interstitials": [(e["code"], e["entrance"], round((e["time"] - t0) / 1000)) for e in inter],
                  "back": backs}, ensure_ascii=False))
p.stdin.write("quit\n"); p.stdin.flush(); p.wait()
