"""Where the launcher's parts stand in its art (window pixels): the window puts its browser,
buttons and boxes on these spots, so the art leaves them ready."""

LW, LH = 1115, 691
BROWSER = (370, 195, 1045, 555)  # continuous box: x 370..1044, y 195..554
CLOSE = (1050, 60)
LINKS = [("website", "WEBSITE", (448, 119)), ("recharge", "RECHARGE", (594, 119)),
         ("service", "SUPPORT", (741, 119)), ("forum", "FORUM", (888, 120))]
ADDRESS = (120, 584, 486, 605)
GO = (492, 582, 585, 607)
STATUS = (971, 582, 1035, 595)

PANEL = (10, 48, 1106, 646)
BEVEL = 30
CREST = (190, 78, 72)  # centre and radius of the raised medallion
