#!/usr/bin/env python3
"""Writes the installer's skin: the layouts (one install-window layout per UI
language and the prompt layout) and the images with their @200 and @300
variants, drawn with ImageMagick. The results are committed; run this again
after changing a layout or a drawing.

    scripts/make-skin.py [skin folder]   (default: installer/resources/skin)
"""
import os
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SKIN = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "installer", "resources", "skin")
CONVERT = shutil.which("convert")

BLUE = "#3370FF"
BLUE_HOT = "#4383FD"
BLUE_PRESSED = "#245BDB"
INK = "#1F2329"
GREY = "#646A73"
LINE = "#8F959E"
DISABLED = "#C9CDD4"

# ---------------------------------------------------------------- layouts

FONTS = """  <Font id="0" name="Microsoft YaHei" size="12" default="true" shared="true"/>
  <Font id="1" name="Microsoft YaHei" size="14" default="true" shared="true"/>
  <Font id="2" name="Microsoft YaHei" size="16"{bold} default="true" shared="true"/>
  <Font id="3" name="Microsoft YaHei" size="11" default="true" shared="true"/>
  <Font id="4" name="Microsoft YaHei" size="13" default="true" shared="true"/>
"""

FRAME = "file='skin/frame140x140.png' corner='46,34,46,58'"

# Per language: install button (text, width), start-up box (text, width),
# options switch (text, box width, text padding).
LANGUAGES = {
    "en": dict(install="Install Now", install_width=124,
               autorun="Launch on startup", autorun_width=130,
               options="Custom Options", options_width=120, options_padding="20,-1,0,0",
               path="C:\\Users\\user\\AppData\\Local\\Qorvane3.0\\",
               error="Unable to install into this folder. Please select another.",
               percent="0% installed"),
    "cn": dict(install="立即安装", install_width=124,
               autorun="开机时自动启动", autorun_width=100,
               options="自定义选项", options_width=80, options_padding="15,-1,0,0",
               path="C:\\Users\\user\\AppData\\Local\\Qorvane3.0\\",
               error="无法安装到该文件夹，请重新选择",
               percent="已安装 0%"),
    "jp": dict(install="今すぐインストール", install_width=154,
               autorun="PC 起動時に自動起動", autorun_width=150,
               options="カスタムオプション", options_width=120, options_padding="15,-1,0,0",
               path="C:\\Users\\user\\AppData\\Local\\Qorvane3.0\\",
               error="当該フォルダにインストールできません。",
               percent="インストール中 0%"),
}

MAIN_WINDOW = """<?xml version="1.0" encoding="utf-8"?>
<Window size="718,538" bktrans="true">
{fonts}  <VerticalLayout name="background_panel" bkimage="{frame}">
    <VerticalLayout name="container_panel" padding="39,27,39,51" paddingnoscale="true" bkcolor="#00FFFFFF">
      <HorizontalLayout name="titlebar" height="40">
        <HorizontalLayout padding="0,18"/>
        <HorizontalLayout padding="0,18" width="63">
          <Button name="minbtn" padding="18,0,0,0" width="8" height="8" normalimage="skin/min_normal.png"
                  hotimage="skin/min_hover.png" pushedimage="skin/min_press.png"/>
          <Button name="closebtn" padding="12,0,0,0" width="8" height="8" normalimage="skin/close_normal.png"
                  hotimage="skin/close_hover.png" pushedimage="skin/close_press.png"/>
        </HorizontalLayout>
      </HorizontalLayout>
      <HorizontalLayout name="icon_area" padding="0,47" height="130">
        <HorizontalLayout/>
        <HorizontalLayout name="icon" width="130" bkimage="skin/logo.png"/>
        <HorizontalLayout/>
      </HorizontalLayout>
      <HorizontalLayout name="name_area" padding="0,2,0,2" height="18">
        <HorizontalLayout name="name" bkimage="file='skin/name.png' noscale='true'"/>
      </HorizontalLayout>
      <VerticalLayout name="start_panel" padding="0,28">
        <HorizontalLayout name="start_area" height="32">
          <HorizontalLayout/>
          <Button name="start_install" tabindex="1" default="true" width="{install_width}" text="{install}" font="0" align="center"
                  textcolor="#FFFFFFFF" bkcolor="#FF3370FF" hotbkcolor="#FF4383FD" pushedbkcolor="#FF245BDB"
                  disabledbkcolor="#FFBACEFD" disabledtextcolor="#FFFFFFFF" radius="3,3"/>
          <HorizontalLayout/>
        </HorizontalLayout>
        <HorizontalLayout name="path_area" padding="0,30" height="28">
          <HorizontalLayout/>
          <HorizontalLayout name="path_border" width="270" topbordersize="1" bottombordersize="1"
                            bordercolor="#FFDFE0E3">
            <Edit name="path_text" padding="7,2,0,1" height="24" readonly="true" font="0" align="left"
                  textcolor="#FF1F2329" textpadding="0,0,0,0" endellipsis="true" text="{path}"/>
            <Button name="select_path" tabindex="3" padding="5,7" width="14" height="14" normalimage="skin/folder_normal.png"
                    hotimage="skin/folder_hover.png" pushedimage="skin/folder_press.png"/>
            <HorizontalLayout width="5"/>
          </HorizontalLayout>
          <HorizontalLayout/>
        </HorizontalLayout>
        <HorizontalLayout name="error_area" padding="0,3" height="15">
          <HorizontalLayout/>
          <Text name="error_text" width="400" font="3" align="center" textcolor="#FFFF0000" text="{error}"/>
          <HorizontalLayout/>
        </HorizontalLayout>
        <HorizontalLayout name="autorun_area" padding="0,5" height="12">
          <HorizontalLayout/>
          <HorizontalLayout width="{autorun_width}">
            <Option name="autorun_check" tabindex="4" selected="true" font="3" align="left" textcolor="#FF1F2329"
                    textpadding="15,0,0,0" text="{autorun}"
                    normalimage="file='skin/check_off_normal.png' dest='1,1,11,11'"
                    hotimage="file='skin/check_off_hover.png' dest='1,1,11,11'"
                    disabledimage="file='skin/check_off_disable.png' dest='1,1,11,11'"
                    selectedimage="file='skin/check_on_normal.png' dest='1,1,11,11'"
                    selectedhotimage="file='skin/check_on_hover.png' dest='1,1,11,11'"
                    selecteddisabledimage="file='skin/check_on_disable.png' dest='1,1,11,11'"/>
          </HorizontalLayout>
          <HorizontalLayout/>
        </HorizontalLayout>
        <HorizontalLayout name="place_holder" height="35" visible="false"/>
        <HorizontalLayout name="option_switch_area" padding="0,23" height="11">
          <HorizontalLayout/>
          <HorizontalLayout width="{options_width}">
            <Option name="option_switch" tabindex="2" selected="false" font="3" align="left" textcolor="#FF3370FF"
                    textpadding="{options_padding}" text="{options}"
                    normalimage="file='skin/expand_hover.png' dest='0,0,11,11'"
                    hotimage="file='skin/expand_press.png' dest='0,0,11,11'"
                    disabledimage="file='skin/expand_disable.png' dest='0,0,11,11'"
                    selectedimage="file='skin/foldup_hover.png' dest='0,0,11,11'"
                    selectedhotimage="file='skin/foldup_press.png' dest='0,0,11,11'"
                    selecteddisabledimage="file='skin/foldup_disable.png' dest='0,0,11,11'"/>
          </HorizontalLayout>
          <HorizontalLayout/>
        </HorizontalLayout>
      </VerticalLayout>
      <VerticalLayout name="progress_panel" padding="0,54" visible="false">
        <HorizontalLayout name="progress_area" height="32">
          <HorizontalLayout/>
          <Progress name="progress_bar" width="400" height="6" min="0" max="100" value="50" bkcolor="#FFDEE0E3"
                    forecolor="#FF169BE8" forecolor2="#FF169BE8" radius="3,3"/>
          <HorizontalLayout/>
        </HorizontalLayout>
        <HorizontalLayout name="progress_area" height="14">
          <HorizontalLayout/>
          <Label name="progress_text" width="124" font="3" align="center" textcolor="#FF1F2329" text="{percent}"/>
          <HorizontalLayout/>
        </HorizontalLayout>
      </VerticalLayout>
      <VerticalLayout name="finish_panel" bkcolor="#FF0000FF" visible="false"/>
      <HorizontalLayout name="cover" float="true" pos="0,0,640,400" bkcolor="#4C000000" radius="4,4"
                        visible="false"/>
    </VerticalLayout>
  </VerticalLayout>
</Window>
"""

MESSAGE_BOX = """<?xml version="1.0" encoding="utf-8"?>
<Window size="498,218" bktrans="true">
{fonts}  <VerticalLayout name="background_panel" bkimage="{frame}">
    <VerticalLayout name="container_panel" padding="39,27,39,51" paddingnoscale="true">
      <HorizontalLayout name="message_area" height="52">
        <VerticalLayout name="icon" padding="28,28,0,0" width="24" height="24" bkimage="skin/warning.png"/>
        <VerticalLayout name="message_label">
          <Label name="message" font="2" wordwrap="true" valign="top" align="left" textcolor="#FF1F2329"
                 textpadding="16,28,28,0" text="Message"/>
        </VerticalLayout>
        <HorizontalLayout float="true" pos="0,0,420,80"/>
      </HorizontalLayout>
      <HorizontalLayout name="button_area" padding="0,28,0,0" height="60">
        <Button name="no" float="true" pos="176,0,276,32" width="100" height="32" font="1" textcolor="#FF1F2319"
                bordersize="1" bordercolor="#FFDEE0E3" radius="4,4" bkcolor="#00000000" hotbkcolor="#0F000000"
                pushedbkcolor="#2F000000" align="center" text="No"/>
        <Button name="yes" default="true" float="true" pos="292,0,392,32" width="100" height="32" font="1" textcolor="#FFFFFFFF"
                bkcolor="#FF3370FF" hotbkcolor="#DF3370FF" pushedbkcolor="#EF3370FF" radius="4,4" align="center"
                text="Yes"/>
      </HorizontalLayout>
    </VerticalLayout>
  </VerticalLayout>
</Window>
"""


def write_layouts():
    for code, texts in LANGUAGES.items():
        xml = MAIN_WINDOW.format(fonts=FONTS.format(bold=""), frame=FRAME, **texts)
        with open(os.path.join(SKIN, "main_window_%s.xml" % code), "w", encoding="utf-8", newline="\n") as f:
            f.write(xml)
    xml = MESSAGE_BOX.format(fonts=FONTS.format(bold=' bold="true"'), frame=FRAME)
    with open(os.path.join(SKIN, "message_box_noyes.xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write(xml)


# ----------------------------------------------------------------- images

def convert(args, out):
    """Runs ImageMagick; the PNG carries no time stamps so that a second run
    writes the same bytes."""
    subprocess.run([CONVERT] + args + ["-define", "png:exclude-chunks=date,time", "-strip",
                                       "PNG32:" + os.path.join(SKIN, "skin", out)], check=True)


def vector(name, size, factor, draw, background="none"):
    """One drawing given in the plain image's coordinates, rendered at factor."""
    px = round(size[0] * factor), round(size[1] * factor)
    convert(["-size", "%dx%d" % px, "xc:" + background, "-draw", "scale %g,%g %s" % (factor, factor, draw)],
            name)


def variants(base, size, factors, draw_for_state):
    for suffix, factor in factors:
        vector(base.replace(".png", suffix + ".png"), size, factor, draw_for_state)


def caption_buttons():
    # 8 × 8, @200 20 × 20.
    looks = {"normal": GREY, "hover": INK, "press": BLUE}
    for state, colour in looks.items():
        minimise = "fill none stroke '%s' stroke-width 1.1 stroke-linecap round line 0.8,4.5 7.2,4.5" % colour
        close = ("fill none stroke '%s' stroke-width 1.1 stroke-linecap round "
                 "line 0.8,0.8 7.2,7.2 line 7.2,0.8 0.8,7.2" % colour)
        variants("min_%s.png" % state, (8, 8), [("", 1), ("@200", 2.5)], minimise)
        variants("close_%s.png" % state, (8, 8), [("", 1), ("@200", 2.5)], close)


def folder_buttons():
    # 14 × 14, @200 28 × 28: an outlined folder.
    looks = {"normal": GREY, "hover": BLUE, "press": BLUE_PRESSED}
    for state, colour in looks.items():
        draw = ("fill none stroke '%s' stroke-width 1.2 stroke-linejoin round "
                "path 'M 1.5,3 L 5.2,3 L 6.6,4.6 L 12.5,4.6 L 12.5,11.6 L 1.5,11.6 Z' "
                "line 1.5,6.4 12.5,6.4" % colour)
        variants("folder_%s.png" % state, (14, 14), [("", 1), ("@200", 2)], draw)


def check_boxes():
    # 16 × 16, drawn into a 10 × 10 box: the pixels give sharpness at every scale.
    box = "roundrectangle 1.5,1.5 14.5,14.5 3,3"
    tick = "fill none stroke white stroke-width 2 stroke-linecap round stroke-linejoin round " \
           "polyline 4.5,8.3 7,10.8 11.6,5.4"
    off = {"normal": ("white", LINE), "hover": ("white", BLUE), "disable": ("#F2F3F5", DISABLED)}
    on = {"normal": BLUE, "hover": BLUE_HOT, "disable": "#BBBFC4"}
    for state, (fill, stroke) in off.items():
        vector("check_off_%s.png" % state, (16, 16), 1,
               "fill '%s' stroke '%s' stroke-width 1.3 %s" % (fill, stroke, box))
    for state, fill in on.items():
        vector("check_on_%s.png" % state, (16, 16), 1,
               "fill '%s' stroke none %s %s" % (fill, box, tick))


def option_switch():
    # 20 × 20 drawn into 11 × 11: a chevron, down while closed, up while open.
    looks = {"hover": BLUE, "press": BLUE_PRESSED, "disable": DISABLED}
    for state, colour in looks.items():
        line = "fill none stroke '%s' stroke-width 2.2 stroke-linecap round stroke-linejoin round " % colour
        vector("expand_%s.png" % state, (20, 20), 1, line + "polyline 4.5,7.5 10,13 15.5,7.5")
        vector("foldup_%s.png" % state, (20, 20), 1, line + "polyline 4.5,12.5 10,7 15.5,12.5")


def logo():
    # 130 × 130 (260, 390): a blue tile with a white speech bubble.
    for suffix, factor in (("", 1), ("@200", 2), ("@300", 3)):
        n = round(130 * factor)
        out = "logo%s.png" % suffix
        s = "scale %g,%g " % (factor, factor)
        convert(["-size", "%dx%d" % (n, n), "gradient:#5A97FF-#2152E0", "-alpha", "set",
                 "(", "-size", "%dx%d" % (n, n), "xc:none", "-fill", "white",
                 "-draw", s + "roundrectangle 9,9 121,121 30,30", ")",
                 "-compose", "DstIn", "-composite", "-compose", "Over",
                 "-fill", "white", "-draw", s + "roundrectangle 32,36 98,86 18,18",
                 "-draw", s + "polygon 44,80 38,100 64,84",
                 "-fill", BLUE, "-draw", s + "circle 50,61 55,61 circle 65,61 70,61 circle 80,61 85,61"],
                out)


def word_mark():
    # 68 × 18 (136 × 36, 202 × 54): the product's name.
    font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
    for suffix, size in (("", (68, 18)), ("@200", (136, 36)), ("@300", (202, 54))):
        convert(["-size", "%dx%d" % size, "xc:none", "-font", font, "-fill", INK,
                 "-pointsize", "%g" % (size[1] * 0.72), "-gravity", "center",
                 "-annotate", "+0+0", "Qorvane"], "name%s.png" % suffix)


def warning():
    # 240 × 240: an amber disc with an exclamation mark.
    vector("warning.png", (240, 240), 1,
           "fill '#FF8800' stroke none circle 120,120 120,8 "
           "fill white roundrectangle 108,52 132,146 12,12 circle 120,178 120,192")


def frame():
    # 140 × 140: white content with 6-pixel rounded corners inside a soft shadow
    # of 40, 28, 40, 52 pixels (left, top, right, bottom).
    convert(["-size", "140x140", "xc:none", "-fill", "rgba(24,35,64,0.30)",
             "-draw", "roundrectangle 40,33 99,92 8,8", "-channel", "A", "-blur", "0x10", "+channel",
             "-fill", "white", "-draw", "roundrectangle 40,28 99,87 6,6"], "frame140x140.png")


def main():
    if not CONVERT:
        sys.exit("make-skin: ImageMagick's convert is needed (scripts/setup.sh installs it)")
    os.makedirs(os.path.join(SKIN, "skin"), exist_ok=True)
    write_layouts()
    caption_buttons()
    folder_buttons()
    check_boxes()
    option_switch()
    logo()
    word_mark()
    warning()
    frame()


if __name__ == "__main__":
    main()
